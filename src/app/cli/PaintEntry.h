#pragma once
// What the painting library (libquillon-cli-paint) offers quillon-cli: everything that
// needs Qt Gui, PrintSupport or qpdf. Only the commands that paint load it, so that every
// other command starts with Qt Core alone. Both sides are built from this header; the
// version keeps a library of another build from being called with the wrong table.
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace quillon::cli {

struct PaintEntry {
    int version;
    // The GUI application on the offscreen platform, with the forms' font substitutions.
    QCoreApplication* (*makeApplication)(int* argc, char** argv);
    // quillon-cli forms with the arguments after its name; the exit status.
    int (*runForms)(const QStringList& args);
    // The error-list PDF below outputFolder; false when not written, with the reason in
    // *error when the export said one.
    bool (*writeErrorListPdf)(const QStringList& lines, const QString& ban, const QString& outputFolder, const QString& year,
                              QString* error);
    // The library keeps its own copy of the folder layout: the tool hands it the working root
    // it chose, so both put their working files in the same private folder.
    void (*useWorkingRoot)(const QString& root);
};

inline constexpr int kPaintEntryVersion = 2;
inline constexpr char kPaintEntrySymbol[] = "quillon_cli_paint_entry";
// The library's file name as the build makes it (a .so, a .dll), beside the executable.
inline constexpr char kPaintLibraryName[] = QUILLON_PAINT_LIBRARY;

} // namespace quillon::cli

extern "C" {
using QuillonCliPaintEntryFunction = const quillon::cli::PaintEntry* (*)();
}
