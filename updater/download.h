#pragma once
// The download of an offered installer: the link and checksum checks, the
// transfer with its progress, the digest against the checksum file.
#include <string>

#include "updater/checksums.h"
#include "updater/updater.h"

namespace sf9::updater {

// The checksum table of the release, or UpdateRefused with its sentence (an
// HttpError with the client's text and the teacher's sentence when the file
// cannot be fetched).
ChecksumTable fetch_checksums(const Json& assets);

// The body of the download thread.
void download_worker(const Json& asset);

}  // namespace sf9::updater
