/*
 * Wraps a loading function in a QIcon whose engine runs it only when the icon is first painted,
 * measured or queried, then answers every request from the loaded icon. Engine clones share one
 * Loader, so copies of the QIcon load it once.
 */
#include "DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>
#include <optional>

namespace {

// The loaded icon is shared by the engine's clones, so that copies of the icon load it once.
struct Loader {
    std::function<QIcon()> load;
    std::optional<QIcon> icon;

    // The first call runs load and keeps its result; clearing load then releases whatever it
    // captured.
    const QIcon& Icon() {
        if (!icon) {
            icon = load();
            load = nullptr;
        }
        return *icon;
    }
};

class DeferredIconEngine : public QIconEngine {
  public:
    explicit DeferredIconEngine(std::shared_ptr<Loader> loader) : loader_(std::move(loader)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        loader_->Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return loader_->Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return loader_->Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return loader_->Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return loader_->Icon().availableSizes(mode, state);
    }
    // Even asking whether the icon is null loads it, since only the loaded icon can tell.
    bool isNull() override { return loader_->Icon().isNull(); }
    // The clone takes the same loader, so a load by either engine serves both.
    QIconEngine* clone() const override { return new DeferredIconEngine(loader_); }

  private:
    std::shared_ptr<Loader> loader_;
};

}  // namespace

QIcon DeferredIcon(std::function<QIcon()> load) {
    // The icon starts unloaded, with its engine holding the loader.
    return QIcon(new DeferredIconEngine(std::make_shared<Loader>(Loader{std::move(load), {}})));
}
