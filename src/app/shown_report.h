// shown_report.h — tells a program that started this one when the main window is first drawn, for
// the start-up benchmark that starts the program as a fresh process: with TOLVANE_SHOWN_FD set to
// an open descriptor, the first paint of the main window writes one line to it and closes it:
// "shown minflt=<minor page faults so far> rss_kb=<resident memory>". Without the variable nothing
// is watched.
#pragma once

class QWidget;

namespace programstart {

// Watches `mainWindow` for its first paint when TOLVANE_SHOWN_FD asks for the line.
void Report_When_Shown(QWidget& mainWindow);

}  // namespace programstart
