#pragma once
// The viewer's place on the user's desktop, under
// ${XDG_DATA_HOME:-~/.local/share}: applications/vellix.desktop, the icon in
// icons/hicolor/scalable/apps/, and the shared-mime-info package
// mime/packages/vellix.xml for every registered extension. No root rights are
// needed. None of this is essential to viewing a plot, so nothing here ever
// raises: what fails is noted on standard error and the viewer goes on.

#include <string>
#include <vector>

// The folder the files go under, from the environment at the time of the call.
std::string DesktopDataHome();

// Adds the extensions (without their dots) to the registered ones. A file is
// written only when its content changes, and only then (or when a cache of
// the desktop's is missing) are the desktop's databases refreshed, in the
// background, so a start with nothing new costs three small reads.
void IntegrateWithDesktop(const std::vector<std::string>& exts);

// Removes the three files and refreshes the databases before returning, so
// the desktop no longer names the viewer.
void RemoveDesktopIntegration();

// Waits until the background refresh, if one is running, has ended.
void WaitForDesktopRefresh();
