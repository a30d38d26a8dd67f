// How enabled and disabled controls look as drawn: the text of a disabled control is a
// readable grey and that of an enabled one its own colour; a button draws its frame either
// way, with or without a caption, and cuts its caption only where it does not fit inside that
// frame; a focused button or choice shows a dotted focus rectangle; a speed button that is down
// looks otherwise than one that is up; each edit shows its own password character; a group box
// repainted in parts looks as when painted whole, and so does a panel; a control changed after
// it painted shows on the screen as one drawn afresh.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <functional>
#include <memory>

#include "Forms.h"
#include "Wait.h"

namespace {

constexpr const char* kCaption = "MMMM";

class LooksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetClientSize(400, 300);
        form->Show();
    }
    std::unique_ptr<TForm> form;
};

// A control of one kind, built as the forms build it, with or without its caption; `texted`
// is the widget that draws the caption.
struct Built {
    TControl* control;
    QWidget* texted;
};
struct Kind {
    const char* name;
    std::function<Built(QWidget* parent, const char* caption)> make;
    bool framed;
};

TFont Coloured(TColor colour) {
    TFont font;
    font.Color = colour;
    return font;
}

template <class T>
Built Plain(QWidget* parent, const char* caption, TColor colour) {
    auto* control = new T(parent, caption);
    control->SetFont(Coloured(colour));
    control->SetBounds(10, 10, 73, 33);
    return {control, control};
}

Built RadioItem(QWidget* parent, const char* caption) {
    auto* group = new TRadioGroup(parent);
    group->AddItem(caption);
    group->SetBounds(10, 10, 90, 40);
    return {group, group->findChild<QRadioButton*>()};
}

const Kind kKinds[] = {
    {"speed button", [](QWidget* p, const char* c) { return Plain<TSpeedButton>(p, c, clBlack); },
     true},
    {"button", [](QWidget* p, const char* c) { return Plain<TButton>(p, c, clBlack); }, true},
    {"check box", [](QWidget* p, const char* c) { return Plain<TCheckBox>(p, c, clBlack); }, false},
    {"radio item", RadioItem, false},
    {"label", [](QWidget* p, const char* c) { return Plain<TLabel>(p, c, clBlack); }, false},
    {"blue label", [](QWidget* p, const char* c) { return Plain<TLabel>(p, c, clBlue); }, false},
};

QImage Drawn(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The darkest pixel of those that the caption changes: the colour the text is drawn in.
QColor TextColour(const QImage& withCaption, const QImage& without) {
    QColor darkest(255, 255, 255);
    for (int y = 0; y < withCaption.height(); ++y) {
        for (int x = 0; x < withCaption.width(); ++x) {
            const QRgb pixel = withCaption.pixel(x, y);
            if (pixel != without.pixel(x, y) && qGray(pixel) < qGray(darkest.rgb())) {
                darkest = QColor(pixel);
            }
        }
    }
    return darkest;
}

// A frame line along the left edge: clearly darker than the face in the middle.
bool FrameDrawn(const QImage& image) {
    const int middle = image.height() / 2;
    const int face = qGray(image.pixel(image.width() / 2, middle));
    int edge = 255;
    for (int x = 0; x < 3; ++x) {
        edge = std::min(edge, qGray(image.pixel(x, middle)));
    }
    return face - edge > 30;
}

bool NearGrey(const QColor& colour) {
    const int spread = std::max({colour.red(), colour.green(), colour.blue()}) -
                       std::min({colour.red(), colour.green(), colour.blue()});
    return spread < 16 && qGray(colour.rgb()) >= 100 && qGray(colour.rgb()) <= 160;
}

TEST_F(LooksTest, DisabledControlsShowGreyTextAndEnabledOnesTheirOwnColour) {
    for (const Kind& kind : kKinds) {
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (enabled ? ", enabled" : ", disabled"));
            QWidget host(form->Client());
            host.setGeometry(0, 0, 200, 100);
            host.show();
            const Built captioned = kind.make(&host, kCaption);
            const Built bare = kind.make(&host, "");
            for (const Built& built : {captioned, bare}) {
                built.control->SetEnabled(enabled);
            }
            const QImage withCaption = Drawn(captioned.control->Widget());
            const QImage without = Drawn(bare.control->Widget());
            const QColor text = TextColour(withCaption, without);
            const QColor own = captioned.texted->palette().color(
                QPalette::Active, captioned.texted->foregroundRole());
            if (enabled) {
                EXPECT_LT(std::abs(qGray(text.rgb()) - qGray(own.rgb())), 40)
                    << "drawn " << text.name().toStdString() << ", own "
                    << own.name().toStdString();
                EXPECT_FALSE(NearGrey(text)) << text.name().toStdString();
            } else {
                EXPECT_TRUE(NearGrey(text)) << text.name().toStdString();
            }
            if (kind.framed) {
                EXPECT_TRUE(FrameDrawn(withCaption)) << "with a caption";
                EXPECT_TRUE(FrameDrawn(without)) << "without a caption";
            }
        }
    }
}

// A caption shows whole as long as it fits inside its button's 1-pixel frame, drawn there as the
// base style draws it; only a longer one is cut, with "…" ("Chang Browse" is about 70 pixels).
TEST_F(LooksTest, ButtonCaptionIsCutOnlyWhereItDoesNotFitInsideTheFrame) {
    const std::unique_ptr<QStyle> base(QStyleFactory::create("Fusion"));
    const auto check = [&](QWidget* button, QWidget* reference, int width, bool whole) {
        for (QWidget* each : {button, reference}) {
            each->setGeometry(10, 10, width, 25);
        }
        reference->setStyle(base.get());
        reference->setFont(button->font());
        reference->setPalette(button->palette());
        EXPECT_EQ(Drawn(button) == Drawn(reference), whole);
    };
    const int advance = TButton(form->Client()).fontMetrics().horizontalAdvance("Chang Browse");
    const struct {
        int width;
        bool whole;
    } cases[] = {{75, true}, {advance + 2, true}, {advance + 1, false}, {60, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " pixels, caption " << advance);
        QPushButton reference("Chang Browse", form->Client());
        reference.setAutoDefault(false);
        check(new TButton(form->Client(), "Chang Browse"), &reference, c.width, c.whole);
        QToolButton tool(form->Client());
        tool.setText("Chang Browse");
        check(new TSpeedButton(form->Client(), "Chang Browse"), &tool, c.width, c.whole);
    }
}

// Gives `control` the focus as the program does, with the mouse away from every control.
bool Focus(QWidget* control) {
    QTest::mouseMove(control->window(), QPoint(control->window()->width() - 1, 0));
    control->activateWindow();
    control->setFocus();
    return WaitUntil([control] { return control->hasFocus(); });
}

// The rectangle whose outline the pixels that differ between `focused` and `plain` dot: every
// other pixel of it from its top left corner on, and no other pixel. Empty when they are not such
// dots.
QRect DottedOutline(const QImage& focused, const QImage& plain) {
    QRect outline;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (focused.pixel(x, y) != plain.pixel(x, y)) {
                outline |= QRect(x, y, 1, 1);
            }
        }
    }
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const bool onOutline =
                outline.contains(x, y) && (x == outline.left() || x == outline.right() ||
                                           y == outline.top() || y == outline.bottom());
            const bool dotted = onOutline && (x - outline.left() + y - outline.top()) % 2 == 0;
            if ((focused.pixel(x, y) != plain.pixel(x, y)) != dotted) {
                return {};
            }
        }
    }
    return outline;
}

// Where `captioned` draws what `bare` does not: its caption, or its indicator.
QRect DrawnPart(const QImage& captioned, const QImage& bare) {
    QRect part;
    for (int y = 0; y < bare.height(); ++y) {
        for (int x = 0; x < bare.width(); ++x) {
            if (captioned.pixel(x, y) != bare.pixel(x, y)) {
                part |= QRect(x, y, 1, 1);
            }
        }
    }
    return part;
}

// The keyboard's place shows as soon as a control has the focus, however it came there, as a
// dotted rectangle of inverted pixels: inside a button's face, 3 pixels in from its edges; around
// the caption of a check box or radio button; around the box of a check box without a caption.
TEST_F(LooksTest, FocusedButtonOrChoiceShowsADottedFocusRectangle) {
    struct Shown {
        QWidget* control;  // the widget that takes the focus
        QWidget* drawn;    // what is compared: the control, or the group it stands in
    };
    struct Case {
        const char* name;
        std::function<Shown(QWidget* parent, const char* caption)> make;
        const char* caption;
    };
    const auto radio = [](QWidget* parent, const char* caption) {
        auto* group = new TRadioGroup(parent);
        group->SetBounds(10, 10, 90, 40);
        group->AddItem(caption);
        return Shown{group->findChild<QRadioButton*>(), group};
    };
    const auto box = [](QWidget* parent, const char* caption) {
        auto* control = new TCheckBox(parent, caption);
        control->SetBounds(10, 10, 60, 20);
        return Shown{control, control};
    };
    const Case cases[] = {
        {"check box", box, "AC"},
        {"check box without a caption", box, ""},
        {"radio item", radio, "Auto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host(form->Client());
        host.setGeometry(0, 0, 200, 100);
        host.show();
        const Shown focused = c.make(&host, c.caption);
        const Shown plain = c.make(&host, c.caption);
        ASSERT_TRUE(Focus(focused.control));
        const QImage unfocused = Drawn(plain.drawn);
        const QRect outline = DottedOutline(Drawn(focused.drawn), unfocused);
        ASSERT_FALSE(outline.isEmpty());
        const QRect inner = outline.adjusted(1, 1, -1, -1);
        if (*c.caption != '\0') {
            const QRect caption = DrawnPart(unfocused, Drawn(c.make(&host, "").drawn));
            EXPECT_TRUE(inner.contains(caption));
            EXPECT_LE(caption.left() - outline.left(), 3);
            EXPECT_LE(outline.right() - caption.right(), 3);
        } else {
            QStyleOptionButton option;
            option.initFrom(focused.control);
            const QRect indicator = focused.control->style()->subElementRect(
                QStyle::SE_CheckBoxIndicator, &option, focused.control);
            EXPECT_TRUE(outline.contains(indicator));
        }
    }
    auto* button = new TButton(form->Client(), "enter");
    auto* plain = new TButton(form->Client(), "enter");
    for (TButton* each : {button, plain}) {
        each->SetBounds(10, 10, 75, 25);
    }
    ASSERT_TRUE(Focus(button));
    EXPECT_EQ(DottedOutline(Drawn(button), Drawn(plain)), QRect(3, 3, 69, 19));
}

TEST_F(LooksTest, SpeedButtonThatIsDownLooksDown) {
    auto* up = new TSpeedButton(form->Client(), "Station1");
    auto* down = new TSpeedButton(form->Client(), "Station1");
    for (TSpeedButton* button : {up, down}) {
        button->SetBounds(10, 10, 73, 33);
        button->SetGroupIndex(1);
    }
    down->SetDown(true);
    ASSERT_FALSE(up->Down());
    EXPECT_NE(Drawn(up), Drawn(down));
}

// Group boxes and radio groups, enabled or disabled, on a panel of their own colour, draw the
// same etched frame: a dark line and a light one.
TEST_F(LooksTest, EveryGroupBoxHasTheSameEtchedFrame) {
    auto* panel = new TPanel(form->Client());
    panel->SetBounds(0, 0, 300, 120);
    panel->SetColor(clSilver);
    std::vector<QImage> frames;
    for (const bool enabled : {true, false}) {
        for (TControl* box :
             std::initializer_list<TControl*>{new TGroupBox(panel), new TRadioGroup(panel)}) {
            box->SetBounds(10, 10, 31, 73);
            box->SetEnabled(enabled);
            frames.push_back(Drawn(box->Widget()).copy(0, 30, 2, 1));
        }
    }
    const QImage& first = frames.front();
    EXPECT_GT(qGray(first.pixel(1, 0)) - qGray(first.pixel(0, 0)), 60) << "dark, then light";
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], first) << "frame " << i;
    }
}

// The drop-down list of a combo box gives each row the height of its 16-pixel font and a
// margin, so the first row's text stands clear of the list's border.
TEST_F(LooksTest, ComboBoxListGivesEachRowItsHeightAndAMargin) {
    auto* combo = new TComboBox(form->Client());
    combo->SetBounds(10, 10, 81, 24);
    TFont font;
    font.PixelHeight = 16;
    combo->SetFont(font);
    for (const char* item : {"8 Port", "16 Port", "24 Port"}) {
        combo->AddItem(item);
    }
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    const int textHeight = QFontMetrics(combo->font()).height();
    for (int row = 0; row < 3; ++row) {
        const QRect shown = list->visualRect(list->model()->index(row, 0));
        EXPECT_GE(shown.height(), textHeight + 4) << "row " << row;
    }
    EXPECT_GE(list->height(), 3 * (textHeight + 4));
    combo->hidePopup();
}

TEST_F(LooksTest, PasswordEditShowsItsOwnCharacter) {
    const struct {
        char own;
        const char* shown;
    } cases[] = {{'*', "****"}, {'#', "####"}, {0, "abcd"}};
    for (const auto& c : cases) {
        auto* edit = new TEdit(form->Client());
        edit->SetPasswordChar(c.own);
        edit->SetText("abcd");
        EXPECT_EQ(edit->displayText().toStdString(), c.shown);
    }
}

// `widget` painted within `area` alone, in its place on a white image of its size.
QImage DrawnWithin(QWidget* widget, const QRect& area) {
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget->render(&image, area.topLeft(), QRegion(area));
    return image;
}

QImage Cut(const QImage& image, const QRect& area) {
    return image.copy(area);
}

// The style's drawing of `label`'s text, on the background the label's render gets.
QImage DrawnByTheStyle(TLabel& label) {
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(label.font());
    QStyleOption option;
    option.initFrom(&label);
    label.style()->drawItemText(&painter, label.contentsRect(), Qt::AlignLeft | Qt::AlignTop,
                                option.palette, label.isEnabled(), label.ShownText(),
                                label.foregroundRole());
    return image;
}

QImage Rendered(TLabel& label) {
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A label draws the texts it shows again and again from their layout, made once; they look as
// the style draws them, in every colour, font and state, cut or whole.
TEST_F(LooksTest, LabelLooksAsTheStyleDrawsItsText) {
    struct Case {
        const char* text;
        TColor colour;
        int size;
        bool bold;
        bool enabled;
        int width;  // 0: as wide as the text
    };
    const Case cases[] = {
        {"Detect Good", clBlue, 9, false, true, 0},
        {"Undefined Class 0", clBlue, 9, false, true, 60},
        {"PoE Operation Status:", clRed, 12, true, true, 0},
        {"Sys. Power", clRed, 12, false, false, 0},
        {"192.168.100.250", clBlack, 9, false, false, 50},
        {"Port 24", clBlack, 9, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto* label = new TLabel(form->Client(), c.text);
        TFont font = Coloured(c.colour);
        font.PointSize = c.size;
        font.Bold = c.bold;
        label->SetFont(font);
        if (c.width > 0) {
            label->SetAutoSize(false);
            label->SetSize(c.width, label->height());
        }
        label->SetEnabled(c.enabled);
        for (int time = 0; time < 2; ++time) {
            EXPECT_EQ(Rendered(*label), DrawnByTheStyle(*label));
        }
    }
}

// A repaint beneath a child leaves the caption out where it shows no pixel of it; one that
// touches any line of the caption, its lower half included, still draws it, and the frame
// line's gap with it.
TEST_F(LooksTest, GroupBoxRepaintedInPartsLooksAsWhenPaintedWhole) {
    auto* box = new TGroupBox(form->Client(), "Station Selection");
    box->SetBounds(10, 10, 300, 100);
    const QImage whole = Drawn(box);
    const int line = box->fontMetrics().height();
    const QRect areas[] = {
        {0, line - 2, 300, 2},    // the caption's lowest lines and the frame line through it
        {0, line / 2, 300, 1},    // the frame line's row
        {12, line - 3, 20, 3},    // the lower end of the caption's first letters
        {20, line + 10, 32, 32},  // beneath a child picture
        {0, 0, 300, 100},         // all of it
    };
    for (const QRect& area : areas) {
        SCOPED_TRACE(::testing::Message()
                     << area.x() << "," << area.y() << " " << area.width() << "x" << area.height());
        EXPECT_EQ(Cut(DrawnWithin(box, area), area), Cut(whole, area));
    }
}

// A repaint within a panel's contents leaves its bevel out; one that touches the bevel's
// line draws it.
TEST_F(LooksTest, PanelRepaintedInPartsLooksAsWhenPaintedWhole) {
    auto* panel = new TPanel(form->Client());
    panel->SetBounds(10, 10, 300, 100);
    panel->SetColor(clSilver);
    const QImage whole = Drawn(panel);
    const QRect areas[] = {
        {20, 20, 32, 32},   // beneath a child picture
        {0, 0, 300, 1},     // the bevel's top line
        {299, 10, 1, 40},   // the bevel's right line
        {290, 90, 10, 10},  // a corner, bevel and contents
        {0, 0, 300, 100},   // all of it
    };
    for (const QRect& area : areas) {
        SCOPED_TRACE(::testing::Message()
                     << area.x() << "," << area.y() << " " << area.width() << "x" << area.height());
        EXPECT_EQ(Cut(DrawnWithin(panel, area), area), Cut(whole, area));
    }
}

// What the screen shows at `control`'s place once the repaints due have run: the window's
// backing store, where a repaint that missed part of a change leaves the old pixels. (A control's
// grab() would paint all of it anew.)
QImage OnScreen(QWidget* control) {
    DrainEvents();
    QWidget* window = control->window();
    const QPoint place = control->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), place.x(), place.y(), control->width(), control->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

struct LabelState {
    const char* text;
    int points;
    bool bold;
    int width;  // 0: sized to its text
};

void Show(TLabel& label, const LabelState& state) {
    TFont font;
    font.PointSize = state.points;
    font.Bold = state.bold;
    label.SetAutoSize(state.width == 0);
    label.SetFont(font);
    label.SetCaption(state.text);
    if (state.width > 0) {
        label.SetSize(state.width, label.height());
    }
}

QImage Picture(int side, Qt::GlobalColor colour) {
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(colour);
    return picture;
}

// A label or picture control changed after it painted shows on the screen as the label that Qt
// draws afresh in the new state: its whole text, its picture. The rows run one after the other in
// this one process, as the label texts' caches and the pictures' pixmaps outlive every control.
TEST_F(LooksTest, ControlChangedAfterItPaintedShowsAsOneDrawnAfresh) {
    struct Row {
        const char* change;
        LabelState before;
        LabelState after;
    };
    const Row labels[] = {
        {"text", {"Class 1", 9, false, 0}, {"Undefined Class 0", 9, false, 0}},
        {"width", {"Undefined Class 0", 9, false, 60}, {"Undefined Class 0", 9, false, 140}},
        {"font", {"Undefined Class 0", 12, true, 110}, {"Undefined Class 0", 8, false, 110}},
        {"font and text", {"Detect Good", 12, true, 0}, {"Class 1", 9, false, 0}},
    };
    for (const Row& row : labels) {
        SCOPED_TRACE(std::string("label, a new ") + row.change);
        auto* label = new TLabel(form->Client());
        label->SetPosition(10, 10);
        Show(*label, row.before);
        const QImage before = OnScreen(label);
        Show(*label, row.after);
        QLabel fresh(row.after.text, form->Client());
        fresh.setTextFormat(Qt::PlainText);
        fresh.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        fresh.setFont(label->font());
        fresh.setGeometry(QRect(QPoint(10, 60), label->size()));
        fresh.show();
        const QImage after = OnScreen(label);
        EXPECT_NE(after, before) << "the change shows";
        EXPECT_EQ(after, OnScreen(&fresh));
        delete label;
    }
    const struct {
        const char* change;
        QImage before;
        QImage after;
    } images[] = {
        {"larger picture", Picture(16, Qt::gray), Picture(32, Qt::green)},
        {"picture of the same size", Picture(32, Qt::green), Picture(32, Qt::red)},
    };
    for (const auto& row : images) {
        SCOPED_TRACE(std::string("image, a ") + row.change);
        auto* image = new TImage(form->Client());
        image->SetBounds(10, 10, 35, 37);
        TBitmap bitmap;
        bitmap.SetImage(row.before);
        image->SetPicture(bitmap);
        const QImage before = OnScreen(image);
        bitmap.SetImage(row.after);
        image->SetPicture(bitmap);
        QLabel fresh(form->Client());
        fresh.setPixmap(QPixmap::fromImage(row.after));
        fresh.setGeometry(60, 10, 35, 37);
        fresh.show();
        const QImage after = OnScreen(image);
        EXPECT_NE(after, before) << "the change shows";
        EXPECT_EQ(after, OnScreen(&fresh));
        delete image;
    }
}

}  // namespace
