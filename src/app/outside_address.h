#pragma once

#include <QUrl>

// The form of a showcase link's address that may leave the program for the desktop's own
// handler: only web pages, mail and phone numbers; a mail address keeps only its subject and
// body (never an attachment or a copy to others). Invalid when the address may not leave.
QUrl outsideAddress(const QUrl &address);
