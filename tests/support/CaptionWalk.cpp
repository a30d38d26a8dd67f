/*
 * Finds, for each kind of control that draws text, the rectangle its style lays the text out in
 * and the text as drawn, then measures that text in the control's font and aligns it in the
 * rectangle to get where it lands in window pixels. CheckControl turns each text into faults for a
 * bad cut, a too-small area or clipping by the parents, and records where it is drawn.
 * CheckOverlaps then sets those records against the visible siblings and against one another.
 * Names and allowed cuts stay in effect for later Check calls, and faults pile up across them.
 */
#include "CaptionWalk.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <sstream>

#include "Controls.h"
#include "FormStyle.h"

namespace {

// QLineEdit keeps this much room between its frame and its text on either side.
constexpr int kLineEditTextMargin = 2;

// No text comes closer than this to a neighbouring control.
constexpr int kNeighbourGap = 2;
// The character that a cut text must end in, as CheckControl checks it.
const QChar kEllipsis(0x2026);

// A text, the area its control draws it in, in the control's pixels, and the text as drawn.
struct Placed {
    QString text;
    QRect area;
    Qt::Alignment align;
    // Equals text unless the control cut it; CheckControl accepts a difference only as a leading
    // part of text followed by kEllipsis.
    QString shown;
};

std::vector<Placed> LabelText(const QLabel& label) {
    if (label.text().isEmpty() || !label.pixmap().isNull()) {
        return {};
    }
    // Only a TLabel gives a drawn text of its own, through ShownText; any other label is taken to
    // draw its text unchanged.
    const auto* own = dynamic_cast<const TLabel*>(&label);
    const QString shown = own != nullptr ? own->ShownText() : label.text();
    return {{label.text(), label.contentsRect(), label.alignment(), shown}};
}

// The caption that the style draws on `button` whose label it lays out in `area`.
QString DrawnCaption(const QAbstractButton& button, const QRect& area) {
    // CheckControl sets this result against the button's text, so a caption that does not fit must
    // come back ending in kEllipsis.
    return ElidedToFit(button.text(), button.fontMetrics(), area.width());
}

// A push button's caption lies inside its frame: in its contents.
std::vector<Placed> PushButtonText(const QPushButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    // The default flags go into the option so that the style computes the contents rect for the
    // button as it is drawn.
    if (button.autoDefault()) {
        option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    if (button.isDefault()) {
        option.features |= QStyleOptionButton::DefaultButton;
    }
    const QRect area =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    return {{button.text(), area, Qt::AlignCenter, DrawnCaption(button, area)}};
}

// The label of a tool button lies inside its frame, as the style draws it.
std::vector<Placed> ToolButtonText(const QToolButton& button) {
    QStyleOptionToolButton option;
    option.initFrom(&button);
    option.subControls = QStyle::SC_ToolButton;
    option.text = button.text();
    const QStyle& style = *button.style();
    // The tool button's rect is narrowed by the style's frame width on every side; a frame of 1
    // turns a 24x24 rect into 22x22.
    const int frame = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
    const QRect area =
        style.subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, &button)
            .adjusted(frame, frame, -frame, -frame);
    return {{button.text(), area, Qt::AlignCenter, DrawnCaption(button, area)}};
}

std::vector<Placed> ChoiceText(const QAbstractButton& button, QStyle::SubElement contents) {
    if (button.text().isEmpty()) {
        return {};
    }
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    // The caller picks the style's contents sub-element as the caption's area; the caption is
    // aligned left and centred vertically in it.
    const QRect area = button.style()->subElementRect(contents, &option, &button);
    return {{button.text(), area, Qt::AlignLeft | Qt::AlignVCenter, DrawnCaption(button, area)}};
}

QStyleOptionGroupBox GroupBoxOption(const QGroupBox& box) {
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // GroupBoxText and Interior both build their option here, so the caption and the contents area
    // come from the same layout.
    option.lineWidth = 1;
    return option;
}

std::vector<Placed> GroupBoxText(const QGroupBox& box) {
    if (box.title().isEmpty()) {
        return {};
    }
    const QStyleOptionGroupBox option = GroupBoxOption(box);
    const QRect area =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    return {{box.title(), area, Qt::AlignCenter, box.title()}};
}

std::vector<Placed> TabTexts(const QTabBar& bar) {
    std::vector<Placed> texts;
    // Half the horizontal tab spacing comes off each side of a tab's rect: with a metric of 24, a
    // tab 100 wide leaves a text area of 76.
    const int space = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar) / 2;
    for (int i = 0; i < bar.count(); ++i) {
        // Hidden tabs are skipped; each visible tab gives one text, taken as drawn unchanged.
        if (bar.isTabVisible(i)) {
            texts.push_back({bar.tabText(i), bar.tabRect(i).adjusted(space, 0, -space, 0),
                             Qt::AlignCenter, bar.tabText(i)});
        }
    }
    return texts;
}

std::vector<Placed> LineEditText(const QLineEdit& edit) {
    if (edit.displayText().isEmpty()) {
        return {};
    }
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    const QMargins margins = edit.textMargins();
    // The text area is the contents rect less the edit's own text margins and kLineEditTextMargin
    // on the left and right: contents 100 wide with no margins leave 96.
    const QRect area = edit.style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, &edit)
                           .adjusted(margins.left() + kLineEditTextMargin, margins.top(),
                                     -margins.right() - kLineEditTextMargin, -margins.bottom());
    // The display text is taken as drawn unchanged, so an edit's long text shows up as needing
    // more room unless the edit was passed to AllowCut.
    return {{edit.displayText(), area, Qt::AlignLeft | Qt::AlignVCenter, edit.displayText()}};
}

// The first matching kind wins, so a subclass of any listed class is measured as that class; every
// other widget has no text here.
std::vector<Placed> TextsOf(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return LabelText(*label);
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        return PushButtonText(*button);
    }
    if (const auto* button = qobject_cast<const QToolButton*>(&control)) {
        return ToolButtonText(*button);
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        return ChoiceText(*box, QStyle::SE_CheckBoxContents);
    }
    if (const auto* item = qobject_cast<const QRadioButton*>(&control)) {
        return ChoiceText(*item, QStyle::SE_RadioButtonContents);
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(&control)) {
        return GroupBoxText(*box);
    }
    if (const auto* bar = qobject_cast<const QTabBar*>(&control)) {
        return TabTexts(*bar);
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        return LineEditText(*edit);
    }
    return {};
}

// What a container lets its controls show, in its own pixels: inside its frame, and in a
// group box below its caption.
QRect Interior(const QWidget& container) {
    if (const auto* box = qobject_cast<const QGroupBox*>(&container)) {
        const QStyleOptionGroupBox option = GroupBoxOption(*box);
        return box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                            QStyle::SC_GroupBoxContents, box);
    }
    // Any other QFrame, a QLabel among them, lets show only inside its frame; a plain widget lets
    // show its whole rect.
    if (const auto* frame = qobject_cast<const QFrame*>(&container)) {
        return frame->contentsRect();
    }
    return container.rect();
}

QRect InWindow(const QWidget& window, const QWidget& control, const QRect& rect) {
    // Moves a rect from the control's pixels to the window's, by the window position of the
    // control's origin.
    return rect.translated(control.mapTo(&window, QPoint(0, 0)));
}

// The part of `control` that its parents up to the window let show, in the window's pixels.
QRect ShownPart(const QWidget& window, const QWidget& control) {
    QRect shown = InWindow(window, control, control.rect());
    // Each parent up to, but not including, the window clips the control to its interior; the
    // window's own rect is never applied, and a control hidden wholly by a parent ends with an
    // empty rect.
    for (const QWidget* parent = control.parentWidget(); parent != nullptr && parent != &window;
         parent = parent->parentWidget()) {
        shown &= InWindow(window, *parent, Interior(*parent));
    }
    return shown;
}

std::string Quoted(const QString& text) {
    return "\"" + text.toStdString() + "\"";
}

std::string Size(const QSize& size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// A bevel is drawn behind the controls it frames, and an empty label draws nothing: a text
// may lie on either.
bool IsDecoration(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        // A label is decoration only when it has neither text nor pixmap; any other widget only
        // when it is a TBevel.
        return label->text().isEmpty() && label->pixmap().isNull();
    }
    return dynamic_cast<const TBevel*>(&control) != nullptr;
}

}  // namespace

void CaptionWalk::Name(const QWidget* control, const std::string& name) {
    names_[control] = name;
}

void CaptionWalk::AllowCut(const QWidget* control) {
    cuts_.insert(control);
}

std::string CaptionWalk::NameOf(const QWidget* control) const {
    // An unnamed control is named by class, first text, position in its parent and, recursively,
    // its parent's name up to a window, e.g. QPushButton "OK" at 8,4 in QGroupBox "Port" at 0,0.
    if (const auto named = names_.find(control); named != names_.end()) {
        return named->second;
    }
    std::ostringstream name;
    name << control->metaObject()->className();
    if (const auto texts = TextsOf(*control); !texts.empty()) {
        name << " " << Quoted(texts.front().text);
    }
    name << " at " << control->x() << "," << control->y();
    if (control->parentWidget() != nullptr && !control->isWindow()) {
        name << " in " << NameOf(control->parentWidget());
    }
    return name.str();
}

void CaptionWalk::Check(const QWidget& window, const std::string& scene) {
    std::vector<Text> texts;
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        // findChildren reaches every descendant, so controls of other windows inside this one and
        // controls hidden relative to it are skipped; all texts are gathered before any overlap is
        // checked.
        if (control->window() == &window && control->isVisibleTo(&window)) {
            CheckControl(window, *control, scene, texts);
        }
    }
    CheckOverlaps(window, texts, scene);
}

void CaptionWalk::CheckControl(const QWidget& window, const QWidget& control,
                               const std::string& scene, std::vector<Text>& texts) {
    const bool mayCut = cuts_.count(&control) != 0;
    const QRect own = InWindow(window, control, control.rect());
    const QRect shown = ShownPart(window, control);
    for (const Placed& placed : TextsOf(control)) {
        const QFontMetrics metrics(control.font());
        // The needed size is the advance of the drawn text in the control's font and one line's
        // height.
        const QSize needed(metrics.horizontalAdvance(placed.shown), metrics.height());
        const QRect drawn =
            InWindow(window, control,
                     QStyle::alignedRect(Qt::LeftToRight, placed.align, needed, placed.area));
        const std::string where = scene + ": " + NameOf(&control) + " " + Quoted(placed.text);
        // A changed text passes only as a leading part of the text followed by kEllipsis:
        // "Settings" shown as "Sett…" passes, shown as "Setx…" is a fault.
        if (placed.shown != placed.text && (!placed.shown.endsWith(kEllipsis) ||
                                            !placed.text.startsWith(placed.shown.chopped(1)))) {
            faults_.push_back(where + " is shown as " + Quoted(placed.shown) +
                              ", not cut visibly with \"…\"");
        }
        // The else keeps it to one fault per text for size or clipping, size first; a control
        // passed to AllowCut is checked for neither.
        if (!mayCut &&
            (needed.width() > placed.area.width() || needed.height() > placed.area.height())) {
            faults_.push_back(where + " shown as " + Quoted(placed.shown) + " needs " +
                              Size(needed) + " in " + Size(placed.area.size()));
        } else if (!mayCut && !shown.contains(drawn)) {
            faults_.push_back(where + " is cut by its parents: shown " + Size(shown.size()) +
                              " at " + std::to_string(shown.x()) + "," + std::to_string(shown.y()) +
                              ", drawn at " + std::to_string(drawn.x()) + "," +
                              std::to_string(drawn.y()));
        }
        // For an allowed cut only the part inside the control and its parents' clip is kept, so
        // the overlap checks see just what shows.
        texts.push_back({&control, placed.shown, mayCut ? drawn & own & shown : drawn});
    }
}

// A text never runs over a control beside it and keeps kNeighbourGap pixels from the texts of
// the controls beside it.
void CaptionWalk::CheckOverlaps(const QWidget& window, const std::vector<Text>& texts,
                                const std::string& scene) {
    for (const Text& text : texts) {
        const QWidget* parent = text.control->parentWidget();
        if (parent == nullptr || text.drawn.isEmpty()) {
            continue;
        }
        // Only direct children of the same parent are compared; the text's own control, windows,
        // hidden siblings and decorations are passed over.
        for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (sibling == text.control || sibling->isWindow() || !sibling->isVisibleTo(&window) ||
                IsDecoration(*sibling)) {
                continue;
            }
            if (text.drawn.intersects(InWindow(window, *sibling, sibling->rect()))) {
                faults_.push_back(scene + ": " + NameOf(text.control) + " " + Quoted(text.text) +
                                  " runs over " + NameOf(sibling));
            }
        }
        const QRect reach =
            text.drawn.adjusted(-kNeighbourGap, -kNeighbourGap, kNeighbourGap, kNeighbourGap);
        for (const Text& other : texts) {
            // Comparing addresses within the one vector reports each pair once, from the later
            // text; texts of the same control, such as a tab bar's tabs, are never compared.
            if (other.control != text.control && other.control->parentWidget() == parent &&
                &other < &text && reach.intersects(other.drawn)) {
                faults_.push_back(scene + ": " + NameOf(text.control) + " " + Quoted(text.text) +
                                  " comes closer than " + std::to_string(kNeighbourGap) +
                                  " px to " + NameOf(other.control) + " " + Quoted(other.text));
            }
        }
    }
}

std::string CaptionWalk::Report() const {
    std::string report;
    for (const std::string& fault : faults_) {
        report += fault + "\n";
    }
    return report;
}
