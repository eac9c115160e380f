/*
 * Keeps the recent projects as newline-separated text in the user's settings and mirrors that text
 * in a menu. add moves a path to the top and trims the list through setProjects, and fillMenu
 * rebuilds the menu from the stored text before each showing and after each add. Each entry opens
 * its path if the file is still there; otherwise it reports the path and removes it from the
 * stored list.
 */
#include "recent_projects.h"

#include "app/user_config.h"
#include "dialogs/ui_hooks.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

TRecentProjects::TRecentProjects(TUser *user, QMenu *menu, QWidget *dialogParent)
    : QObject(menu), m_user(user), m_menu(menu), m_dialogParent(dialogParent)
{
    connect(menu, &QMenu::aboutToShow, this, &TRecentProjects::fillMenu);
    // Filled now too, so its entries can be reached before it was ever opened.
    fillMenu();
}

QStringList TRecentProjects::projects() const
{
    // SkipEmptyParts makes an empty setting an empty list rather than a list with one empty path.
    return m_user->recentProjects().split(u'\n', Qt::SkipEmptyParts);
}

void TRecentProjects::setProjects(const QStringList &projects)
{
    // Only the first kMaxProjects entries are kept, so with 10 paths the two oldest are dropped.
    m_user->SetrecentProjects(projects.mid(0, kMaxProjects).join(u'\n'));
}

void TRecentProjects::add(const QString &path)
{
    // Paths are stored absolute so that "a.xml" and its full path end up as one entry.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = projects();
    // removeAll then prepend moves an entry that is already listed to the top instead of adding it
    // twice.
    list.removeAll(absolute);
    list.prepend(absolute);
    setProjects(list);
    // Later: an entry of the menu may be the one being triggered now.
    QMetaObject::invokeMethod(this, &TRecentProjects::fillMenu, Qt::QueuedConnection);
}

void TRecentProjects::fillMenu()
{
    m_menu->clear();
    const QStringList list = projects();
    m_menu->setEnabled(!list.isEmpty());
    for (int i = 0; i < list.size(); ++i) {
        const QString path = list.at(i);
        QString name = QFileInfo(path).fileName();
        // A lone '&' would mark the next letter as the shortcut; doubled it shows as itself, so
        // "R&D.xml" is written "R&&D.xml".
        name.replace(u'&', QStringLiteral("&&"));
        // The leading "&N" makes the entry's number its keyboard shortcut, for example "&3
        // guide.xml".
        QAction *entry = m_menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        entry->setObjectName(QStringLiteral("miRecent%1").arg(i + 1));
        entry->setToolTip(QDir::toNativeSeparators(path));
        entry->setStatusTip(QDir::toNativeSeparators(path));
        connect(entry, &QAction::triggered, this, [this, path] {
            if (QFileInfo(path).isFile()) {
                emit openRequested(path);
                return;
            }
            showMessageBox(m_dialogParent, QMessageBox::Information,
                           QStringLiteral("The project %1 is no longer there, so it is taken off the list.")
                               .arg(QDir::toNativeSeparators(path)));
            // The list is read again rather than captured, as it may have changed since the menu
            // was filled.
            QStringList kept = projects();
            kept.removeAll(path);
            setProjects(kept);
        });
    }
}
