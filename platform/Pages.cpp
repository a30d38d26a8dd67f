// Page controls and their tab sheets. A page is shown only while its tab is shown.
#include <QTabBar>

#include "Controls.h"

TTabSheet::TTabSheet(TPageControl* pages, const AnsiString& caption)
    : QWidget(nullptr), TControl(this), pages_(pages) {
    pages_->addTab(this, ToQString(caption));
    pages_->sheets_.push_back(this);
}

AnsiString TTabSheet::Caption() const {
    return FromQString(pages_->tabText(PageIndex()));
}

void TTabSheet::SetCaption(const AnsiString& text) {
    pages_->setTabText(PageIndex(), ToQString(text));
}

bool TTabSheet::TabVisible() const {
    return pages_->isTabVisible(PageIndex());
}

void TTabSheet::SetTabVisible(bool on) {
    if (on == TabVisible()) {
        return;
    }
    const bool nothingShown = pages_->ActivePageIndex() < 0;
    pages_->setTabVisible(PageIndex(), on);
    if (on && nothingShown) {
        pages_->SetActivePageIndex(PageIndex());
        return;
    }
    pages_->RefreshShownPage();
}

int TTabSheet::PageIndex() const {
    return pages_->indexOf(const_cast<TTabSheet*>(this));
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent), TControl(this) {}

int TPageControl::PageCount() const {
    return static_cast<int>(sheets_.size());
}

TTabSheet* TPageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount()) {
        return nullptr;
    }
    return sheets_[static_cast<std::size_t>(index)];
}

int TPageControl::ActivePageIndex() const {
    const int current = currentIndex();
    return current >= 0 && isTabVisible(current) ? current : -1;
}

// A page whose tab is hidden cannot be shown; the page control keeps what it shows then.
void TPageControl::SetActivePageIndex(int index) {
    if (index < 0 || index >= PageCount() || !isTabVisible(index)) {
        return;
    }
    setCurrentIndex(index);
    Pages(index)->show();
}

TTabSheet* TPageControl::ActivePage() const {
    return Pages(ActivePageIndex());
}

// After a tab was hidden: the page shown moves on to the next page whose tab is shown, or,
// with every tab hidden, no page is shown.
void TPageControl::RefreshShownPage() {
    const int current = currentIndex();
    if (current < 0 || isTabVisible(current)) {
        return;
    }
    for (int step = 1; step < PageCount(); ++step) {
        const int candidate = (current + step) % PageCount();
        if (isTabVisible(candidate)) {
            SetActivePageIndex(candidate);
            return;
        }
    }
    Pages(current)->hide();
}
