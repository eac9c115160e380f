/*
 * A two-page dialog for exporting the pages as a web showcase. The first page holds the folder,
 * the title and a log; publish checks the pages, writes the problems it finds to the log, exports
 * with progress lines to the same log, and on success switches to the second page. m_published
 * links publish to that page: both of its buttons use the folder of the last successful export.
 */
#include "web_publish_dialog.h"

#include "app/error.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "dialogs/ui_hooks.h"
#include "local_web_server.h"
#include "publish/showcase_check.h"
#include "publish/web_export.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

TWebPublishDialog::TWebPublishDialog(TPageList pages, TUser *user, TLocalWebServer *server, QWidget *parent)
    : QDialog(parent), m_pages(std::move(pages)), m_user(user), m_server(server)
{
    setObjectName(QStringLiteral("frmWebPublish"));
    setWindowTitle(QStringLiteral("Publish as web showcase"));
    m_steps = new QStackedWidget(this);

    auto *form = new QWidget(m_steps);
    // An empty application name falls back to "Showcase", which serves both as the default title
    // and as the last part of the default folder under the user's data folder.
    const QString name = user->ApplicationName().isEmpty() ? QStringLiteral("Showcase") : user->ApplicationName();
    m_folder = new QLineEdit(QDir(userDataFolder()).filePath(QStringLiteral("Web/") + name), form);
    m_folder->setObjectName(QStringLiteral("edtWebFolder"));
    m_folder->setMinimumWidth(360);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), form);
    browse->setObjectName(QStringLiteral("btnWebFolder"));
    m_title = new QLineEdit(name, form);
    m_title->setObjectName(QStringLiteral("edtWebTitle"));
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto *fields = new QFormLayout(form);
    auto *intro = new QLabel(QStringLiteral("A folder that any web host serves: copy all of it to your site. "
                                            "Visitors can install it and leaf through it offline."), form);
    intro->setWordWrap(true);
    fields->addRow(intro);
    auto *folderLabel = new QLabel(QStringLiteral("&Folder:"), form);
    // The buddy lets the label's "&F" shortcut move focus to the field.
    folderLabel->setBuddy(m_folder);
    fields->addRow(folderLabel, folderRow);
    auto *titleLabel = new QLabel(QStringLiteral("&Title:"), form);
    titleLabel->setBuddy(m_title);
    fields->addRow(titleLabel, m_title);
    m_log = new QPlainTextEdit(form);
    m_log->setObjectName(QStringLiteral("memWebLog"));
    m_log->setAccessibleName(QStringLiteral("Publishing messages"));
    m_log->setReadOnly(true);
    fields->addRow(m_log);
    m_steps->addWidget(form);

    auto *done = new QWidget(m_steps);
    m_result = new QLabel(done);
    m_result->setObjectName(QStringLiteral("lblWebResult"));
    m_result->setWordWrap(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *open = new QPushButton(QStringLiteral("Open in browser"), done);
    open->setObjectName(QStringLiteral("btnOpenInBrowser"));
    auto *folder = new QPushButton(QStringLiteral("Open folder"), done);
    folder->setObjectName(QStringLiteral("btnOpenWebFolder"));
    auto *doneLayout = new QVBoxLayout(done);
    doneLayout->addWidget(m_result);
    auto *doneButtons = new QHBoxLayout;
    doneButtons->addWidget(open);
    doneButtons->addWidget(folder);
    doneButtons->addStretch(1);
    doneLayout->addLayout(doneButtons);
    doneLayout->addStretch(1);
    m_steps->addWidget(done);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Its clicked signal goes straight to publish, and the box's accepted signal is left
    // unconnected, so the dialog stays open to show the result page.
    m_publish = buttons->addButton(QStringLiteral("&Publish"), QDialogButtonBox::AcceptRole);
    m_publish->setObjectName(QStringLiteral("btnWebPublish"));
    m_publish->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_steps);
    layout->addWidget(buttons);

    connect(browse, &QPushButton::clicked, this, &TWebPublishDialog::chooseFolder);
    connect(m_publish, &QPushButton::clicked, this, &TWebPublishDialog::publish);
    // Close has the reject role, so it and Escape close the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(open, &QPushButton::clicked, this, &TWebPublishDialog::openInBrowser);
    connect(folder, &QPushButton::clicked, this, [this] { openDocument(m_published); });
}

void TWebPublishDialog::chooseFolder()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Folder;
    request.title = QStringLiteral("Folder of the web showcase");
    // path() of the field is its parent folder, so ".../Web/Showcase" opens the chooser in
    // ".../Web".
    request.folder = QFileInfo(m_folder->text()).path();
    const QStringList chosen = runFileDialog(this, request);
    // A cancelled chooser returns an empty list and leaves the field as it was.
    if (!chosen.isEmpty())
        m_folder->setText(chosen.first());
}

bool TWebPublishDialog::publish()
{
    // Each attempt starts with an empty log, so the lines shown belong to this attempt only.
    m_log->clear();
    const QList<TShowcaseProblem> problems = checkShowcaseContent(m_pages, *m_user);
    for (const TShowcaseProblem &problem : problems)
        m_log->appendPlainText(problem.line());
    // Every problem is logged, but publishing stops only when hasBlockingProblem finds one that
    // blocks; the others remain as warnings.
    if (hasBlockingProblem(problems)) {
        showMessageBox(this, QMessageBox::Warning,
                       QStringLiteral("The showcase has errors (listed in the window): mend them and publish again."));
        return false;
    }
    // The button and the cursor are restored on both exits below: in the catch when the export
    // fails, after the try when it succeeds.
    m_publish->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Trimmed, then made absolute, so a relative entry resolves against the process's working
    // directory and the result text shows the full path.
    const QString folder = QFileInfo(m_folder->text().trimmed()).absoluteFilePath();
    try {
        exportWebShowcase(m_pages, *m_user, folder, m_title->text(), [this](const QString &text) {
            m_log->appendPlainText(text);
            // Lets the log repaint during a long export while clicks and key presses wait, so the
            // dialog cannot be used mid-export.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const TError &error) {
        QApplication::restoreOverrideCursor();
        m_publish->setEnabled(true);
        showMessageBox(this, QMessageBox::Warning, QStringLiteral("The web showcase was not published: %1").arg(error.text()));
        return false;
    }
    QApplication::restoreOverrideCursor();
    // Set only after a successful export, so the result buttons never point at a failed folder.
    m_published = folder;
    m_result->setText(QStringLiteral("The web showcase is in %1.\n\nCopy the whole folder to your web host; its "
                                     "README.txt says how.").arg(folder));
    // Publish is hidden on the result page; only Close stays in the button box.
    m_publish->hide();
    m_steps->setCurrentIndex(1);
    return true;
}

void TWebPublishDialog::openInBrowser()
{
    // The local server serves the published folder, and the browser is given the server's address
    // instead of the folder itself.
    if (!m_server->serve(m_published)) {
        showMessageBox(this, QMessageBox::Warning, QStringLiteral("No local address could be opened for the browser."));
        return;
    }
    openDocument(m_server->address());
}
