/*
 * Starts another program detached. While a test records program starts, it records the request
 * instead and reports success without starting anything.
 */
#include "Process.h"

#include <QProcess>
#include <QStringList>

#include "ModalSeamsDetail.h"

bool StartProgram(const AnsiString& program, const std::vector<AnsiString>& arguments) {
    // Recording comes before the empty-name check, so an empty program name is recorded and
    // reported as started.
    if (TestSeamsDetail::RecordingProgramStarts()) {
        TestSeamsDetail::RecordProgramStart(program, arguments);
        return true;
    }
    if (program.empty()) {
        return false;
    }
    QStringList qtArguments;
    for (const auto& argument : arguments) {
        qtArguments.append(ToQString(argument));
    }
    return QProcess::startDetached(ToQString(program), qtArguments);
}
