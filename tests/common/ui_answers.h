#pragma once

#include "common/when_modal.h"
#include "dialogs/ui_hooks.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

// Answers message boxes and file dialogs from queues and records what was asked and what
// was opened through the shell. Unqueued boxes answer OK, or Cancel when OK is not offered.
struct Answers
{
    QList<QMessageBox::StandardButton> boxes;
    QList<QStringList> files;
    QStringList boxTexts;
    QList<QMessageBox::Icon> boxIcons;
    QList<TFileDialogRequest> requests;
    QStringList opened;

    Answers()
    {
        uiHooks().messageBox = [this](QWidget *, QMessageBox::Icon icon, const QString &text,
                                      QMessageBox::StandardButtons buttons) {
            boxTexts.append(text);
            boxIcons.append(icon);
            if (!boxes.isEmpty())
                return boxes.takeFirst();
            return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Cancel;
        };
        uiHooks().fileDialog = [this](QWidget *, const TFileDialogRequest &request) {
            requests.append(request);
            return files.isEmpty() ? QStringList() : files.takeFirst();
        };
        uiHooks().openDocument = [this](const QString &document) { opened.append(document); };
    }
    ~Answers() { uiHooks() = TUiHooks(); }
};

