// The system settings dialog's form description: layout, captions, fonts and the "OK" button
// with its modal result.
#include "SystemSet.h"

namespace {

constexpr int kTitleFontPx = 24;
constexpr int kFieldFontPx = 16;

// The defaults give the theme colour and normal weight, so only the title passes bold.
TFont Font(const AnsiString& name, int pixels, TColor colour = clDefault, bool bold = false) {
    TFont font;
    font.Name = name;
    font.PixelHeight = pixels;
    font.Color = colour;
    font.Bold = bold;
    return font;
}

}  // namespace

void TFormSystemSet::BuildForm() {
    SetCaption("SystemSet");
    SetClientSize(300, 301);
    // The dialog opens at a fixed point on the screen, not centred.
    SetPosition(472, 296);

    Label1 = new TLabel(Client(), "系統設定");
    Label1->SetBounds(88, 8, 120, 28);
    Label1->SetFont(Font("新細明體", kTitleFontPx, clDefault, true));

    Label2 = new TLabel(Client(), "Station切換相隔時間");
    Label2->SetBounds(16, 48, 200, 18);
    Label2->SetFont(Font("新細明體", kFieldFontPx, clNavy));

    Label3 = new TLabel(Client(), "Station Change Timer");
    Label3->SetBounds(11, 77, 150, 20);
    Label3->SetFont(Font("MS Sans Serif", kFieldFontPx));

    StationTimerSet = new TEdit(Client());
    StationTimerSet->SetBounds(168, 72, 57, 28);
    SetRangeHint(*StationTimerSet);
    // Four characters are enough for the largest allowed value, 1000.
    StationTimerSet->SetMaxLength(4);
    // The input method is hinted to Latin input only, so the field takes plain digits.
    StationTimerSet->setInputMethodHints(Qt::ImhLatinOnly);
    StationTimerSet->SetFont(Font("MS Sans Serif", kFieldFontPx));

    Button1 = new TButton(Client(), "OK");
    Button1->SetBounds(104, 216, 75, 25);
    Button1->SetFont(Font("MS Sans Serif", kFieldFontPx));
    // The modal result mrOk ends the modal run when OK is pressed; the click handler bound below
    // is what stores the interval.
    Button1->ModalResult = mrOk;
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
}
