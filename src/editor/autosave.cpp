/*
 * Writes a recovery copy of the open showcase through a TRecoveryStore while the document reports
 * unsaved changes. Becoming modified starts the minute timer; becoming clean stops it and removes
 * the stored copy. Each timeout and each queued page change call writeNow, which skips a clean
 * document and emits failed with the store's reason when a write does not succeed.
 */
#include "autosave.h"

#include "document/page_list_model.h"
#include "edit/showcase_document.h"

#include <QTimer>

TAutosave::TAutosave(TShowcaseDocument *document, const QString &folder, QObject *parent)
    : QObject(parent), m_document(document), m_store(folder), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("tmrAutosave"));
    m_timer->setInterval(kIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TAutosave::writeNow);
    connect(document, &TShowcaseDocument::modifiedChanged, this, [this](bool modified) {
        if (modified) {
            m_timer->start();
        } else {
            m_timer->stop();
            m_store.remove();
        }
    });
    // Queued: a command shows its page before the undo stack counts it as a change.
    connect(document, &TShowcaseDocument::currentPageChanged, this, &TAutosave::writeNow, Qt::QueuedConnection);
}

void TAutosave::writeNow()
{
    if (!m_document->isModified())
        return;
    QString reason;
    if (!m_store.write(m_document->pages()->pages(), *m_document->user(), m_document->path(),
                       m_document->diskStamp(), &reason))
        emit failed(reason);
}

void TAutosave::discard()
{
    m_timer->stop();
    m_store.remove();
}

void TAutosave::setInterval(int ms)
{
    m_timer->setInterval(ms);
}
