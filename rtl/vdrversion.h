// The program's four-part version, taken from the project's version at build time: the same
// text every binary carries as its marker.
#pragma once

#include <QString>

QString VersionCompleta();
