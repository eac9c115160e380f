#pragma once

#include "document/image_info.h"

#include <functional>

class QWidget;
class TUser;

// Opens (or reuses) the preview window of `parent` and plays the showcase from the page
// with number `pageIndex` (-1: the home page). Returns the window; null when this build has
// no preview (the user is told so).
QWidget *showPreview(QWidget *existing, QWidget *parent, std::function<TPageList()> pages, const TUser *user,
                     int pageIndex);
