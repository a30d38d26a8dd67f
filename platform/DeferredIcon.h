// An icon whose pictures are made only when it is first drawn or asked for a picture or size,
// for icons that a control holds but seldom or never shows. Used inside the layer only.
#pragma once

#include <QIcon>
#include <functional>

// `load` runs at most once, on the icon's (or a copy's) first use; the icon then behaves as
// the one it returned.
QIcon DeferredIcon(std::function<QIcon()> load);
