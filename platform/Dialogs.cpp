// File dialogs on Qt's own (non-native) file dialog.
#include "Dialogs.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QStringList>
#include <QTreeView>
#include <utility>

#include "DialogPlacement.h"
#include "Forms.h"
#include "ModalSeamsDetail.h"

namespace {

// Cuts at every separator and keeps empty parts: "a||b" gives "a", "", "b", a text without the
// separator gives itself, and an empty text gives one empty part. When find gives npos, end -
// start simply asks substr for the rest of the text.
std::vector<AnsiString> Split(const AnsiString& text, char separator) {
    std::vector<AnsiString> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == AnsiString::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Room for the name, size, type and date columns of ordinary names, each shown whole.
constexpr int kDialogWidth = 820;
constexpr int kDialogHeight = 480;
constexpr int kNameColumn = 300;
constexpr int kSizeColumn = 110;
constexpr int kTypeColumn = 120;

// Opens in detail view, large enough that no column of an ordinary entry is cut.
void ShowColumnsWhole(QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(kDialogWidth, kDialogHeight);
    if (auto* files = dialog.findChild<QTreeView*>()) {
        QHeaderView* header = files->header();
        header->setStretchLastSection(true);
        // The size column may be dragged down to half its width, 55 pixels, but no narrower.
        header->setMinimumSectionSize(kSizeColumn / 2);
        // Columns 0 to 2 are name, size and type; the date column comes last and takes whatever
        // width is left through setStretchLastSection.
        for (const auto& [column, width] :
             {std::pair{0, kNameColumn}, {1, kSizeColumn}, {2, kTypeColumn}}) {
            header->resizeSection(column, width);
        }
    }
}

}  // namespace

std::vector<AnsiString> NameFilters(const AnsiString& filter) {
    std::vector<AnsiString> filters;
    if (filter.empty()) {
        return filters;
    }
    const auto parts = Split(filter, '|');
    // Labels and pattern lists alternate, so the step is two; a last label with no pattern fails i
    // + 1 < size and is dropped. "Data|*.dat;*.bak" gives "Data (*.dat *.bak)".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        AnsiString patterns;
        for (const auto& pattern : Split(parts[i + 1], ';')) {
            patterns += (patterns.empty() ? "" : " ") + pattern;
        }
        filters.push_back(parts[i] + " (" + patterns + ")");
    }
    return filters;
}

bool TFileDialog::Execute() {
    // A scripted run enters and leaves the modal state as a shown dialog does, and an empty answer
    // leaves FileName as it was.
    if (TestSeamsDetail::ScriptedModals()) {
        Application->EnterModal(nullptr);
        const auto answer =
            TestSeamsDetail::AnswerFileDialog({save_, InitialDir, Filter, DefaultExt, FileName});
        Application->LeaveModal();
        if (answer) {
            FileName = *answer;
        }
        return answer.has_value();
    }
    PlacedDialog<QFileDialog> dialog(Application->BoxOwner(), ToQString(Title),
                                     ToQString(InitialDir));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const auto& entry : NameFilters(Filter)) {
        filters.append(ToQString(entry));
    }
    // For an empty or label-only Filter, setNameFilters is not called, so the dialog keeps its own
    // filter.
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    dialog.setDefaultSuffix(ToQString(DefaultExt));
    ShowColumnsWhole(dialog);
    if (!FileName.empty()) {
        dialog.selectFile(ToQString(FileName));
    }
    Application->EnterModal(nullptr);
    // An accepted dialog with no selected file counts as no choice, so FileName stays unchanged.
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    Application->LeaveModal();
    if (chosen) {
        // The chosen name goes through FromEditedQString together with the previous FileName, as
        // TEdit::Text does with its given text.
        FileName = FromEditedQString(FileName, dialog.selectedFiles().front());
    }
    return chosen;
}
