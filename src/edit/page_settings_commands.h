#pragma once

#include "document/image_info.h"

#include <QSize>
#include <QUndoCommand>

#include <memory>
#include <vector>

class TShowcaseDocument;

// The undo steps of the page settings and the layout picker, beside the edits of
// edit_commands.h and in the same manner: each holds the values before and after, writes
// them through the same setters the loader uses, and announces through the document what
// they touched. Pages are named by their page number, which stays with a page whatever else
// changes in the list.

// The page size of the showcase.
class TResolutionCommand : public QUndoCommand
{
public:
    TResolutionCommand(TShowcaseDocument *document, QSize before, QSize after);
    void undo() override;
    void redo() override;

private:
    TShowcaseDocument *m_document;
    QSize m_before;
    QSize m_after;
    bool m_firstRedo = true;
};

// The background of the settings (the default of new pages) and of some pages.
struct TBackground
{
    int type = 0;
    qint32 color = 0xFFFFFF;
    QString file;
    bool operator==(const TBackground &) const = default;
};

TBackground backgroundOf(const TImageInfo &page);

class TBackgroundCommand : public QUndoCommand
{
public:
    struct PageChange
    {
        qint32 pageIndex;
        TBackground before;
        TBackground after;
    };
    struct Settings
    {
        TBackground background;
        bool useToAllPages = true;
    };

    TBackgroundCommand(TShowcaseDocument *document, Settings before, Settings after, std::vector<PageChange> pages);
    void undo() override;
    void redo() override;

private:
    void apply(bool after);

    TShowcaseDocument *m_document;
    Settings m_before;
    Settings m_after;
    std::vector<PageChange> m_pages;
};

// A page's items replaced by another layout (a re-lay), as whole item lists.
class TPageItemsCommand : public QUndoCommand
{
public:
    TPageItemsCommand(TShowcaseDocument *document, qint32 pageIndex, std::unique_ptr<TImageInfo> before,
                      std::unique_ptr<TImageInfo> after, const QString &text);
    void undo() override;
    void redo() override;

private:
    void apply(const TImageInfo &source);

    TShowcaseDocument *m_document;
    qint32 m_pageIndex;
    std::unique_ptr<TImageInfo> m_before;
    std::unique_ptr<TImageInfo> m_after;
};
