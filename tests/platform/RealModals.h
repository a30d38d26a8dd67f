// Lets a test run the real modal loops (real message boxes, file dialogs and modal forms)
// instead of the scripted answers, and act inside them as the operator would.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

#include "ModalSeamsDetail.h"

class RealModals {
  public:
    RealModals() { TestSeamsDetail::SetScriptedModals(false); }
    ~RealModals() { TestSeamsDetail::SetScriptedModals(true); }
    RealModals(const RealModals&) = delete;
    RealModals& operator=(const RealModals&) = delete;
};

// Runs `action` from the event loop once the next modal window is open: from inside the
// nested loop that ShowModal, a message box or a file dialog runs.
// Gives up after kMaxLooks looks, so that a modal that never opens leaves nothing behind.
inline void WhenModalOpens(std::function<void(QWidget& modal)> action) {
    constexpr int kMaxLooks = 10000;
    auto looks = std::make_shared<int>(0);
    auto look = std::make_shared<std::function<void()>>();
    *look = [action, looks, look] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr || ++*looks > kMaxLooks) {
            *look = nullptr;  // ends the cycle; the running copy belongs to the timer
            if (modal != nullptr) {
                action(*modal);
            }
            return;
        }
        QTimer::singleShot(0, *look);
    };
    QTimer::singleShot(0, *look);
}
