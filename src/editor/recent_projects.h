#pragma once

#include <QObject>
#include <QStringList>

class QMenu;
class QWidget;
class TUser;

// File > Recent files: the last projects opened or saved (kept in the user's settings),
// newest first. Choosing one that is gone says so and takes it off the list.
class TRecentProjects : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxProjects = 8;

    TRecentProjects(TUser *user, QMenu *menu, QWidget *dialogParent);

    QStringList projects() const;
    // The project comes first (once).
    void add(const QString &path);

signals:
    void openRequested(const QString &path);

private:
    void fillMenu();
    void setProjects(const QStringList &projects);

    TUser *m_user;
    QMenu *m_menu;
    QWidget *m_dialogParent;
};
