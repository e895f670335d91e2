// How many threads Qt's raster engine may paint with.
#pragma once

#include <QThreadPool>

namespace widgets {

// Qt's raster engine splits a fill of more than 96 rows over the global
// thread pool, which would start a thread per core for the first paint of the
// hint display's scroll bar; two are plenty for a window this size. Called
// once, after the application object is made.
inline void KeepRasterThreadsFew() { QThreadPool::globalInstance()->setMaxThreadCount(2); }

}  // namespace widgets
