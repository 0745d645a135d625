#pragma once

#include <QString>
#include <QStringList>

// Finds the modules the program loads on first use rather than at every start (each one a
// library such as Qt's PDF or network library behind a few plain functions, so that a start
// neither loads nor relocates it): beside the program, in <prefix>/lib/ideaflux, else in the
// build tree's module folder, where the programs and tests of the build tree find them. A
// module once loaded stays loaded. Any thread.
class PLLoadedModule {
public:
    // Beside the program (when there is an application object), <prefix>/lib/ideaflux, the
    // build tree's folder.
    static QStringList defaultFolders();
    // The address of the module's entry function from the first folder that has the file,
    // every symbol of the module resolved now; null with the reason when no folder has it or
    // it cannot be loaded.
    static void* entry(const QString& fileName, const char* entryName, const QStringList& folders,
                       QString* failure = nullptr);
};
