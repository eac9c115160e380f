#pragma once

#include "edit/recovery_store.h"

#include <QObject>

class QTimer;
class TShowcaseDocument;

// Keeps a recovery copy of the open showcase while it has unsaved changes: every minute and
// whenever another page is shown. The copy goes when the showcase is clean again (saved,
// opened, undone back to the saved state) or when its changes are discarded.
class TAutosave : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 60000;

    TAutosave(TShowcaseDocument *document, const QString &folder, QObject *parent = nullptr);

    TRecoveryStore &store() { return m_store; }
    // Writes the copy now when the showcase has unsaved changes.
    void writeNow();
    // The changes were thrown away: the copy goes.
    void discard();
    void setInterval(int ms);

signals:
    // A copy could not be written (with the reason).
    void failed(const QString &reason);

private:
    TShowcaseDocument *m_document;
    TRecoveryStore m_store;
    QTimer *m_timer;
};
