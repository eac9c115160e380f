#pragma once

#include <QString>

class QObject;
class QWidget;

// Translates a window from Language/<unit>.lng: UTF-16 LE lines component.property=value.
// The language files' property names (Caption, Hint, Items, Lines) are aliases of the Qt ones.
bool TranslateForm(QWidget *window, const QString &fileName);
bool TranslateFormFromText(QWidget *window, const QString &content);
void SetPropertyByName(QObject *target, const QString &propertyName, const QString &value);
