#pragma once
// The frame of a run without a window (`--render`, `--export`): no display,
// the user's settings read but never changed, usage errors exit 2, a failed
// run prints the translator's own words and then one line, and exits 1.

#include <QGuiApplication>
#include <QString>
#include <cstdio>

#include "RegFType.h"

template <class Parse, class Run>
int BatchMain(int argc, char** argv, Parse parseArguments, Run run) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SetRegistryReadOnly(true);
    QString error;
    const auto request = parseArguments(app.arguments().mid(2), &error);
    if (!request) {
        std::fprintf(stderr, "vellix: %s\n", qPrintable(error));
        return 2;
    }
    QString translatorOutput;
    if (!run(*request, &error, &translatorOutput)) {
        // The translator's own words first: they say why it failed.
        if (!translatorOutput.trimmed().isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(translatorOutput.trimmed()));
        std::fprintf(stderr, "vellix: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
