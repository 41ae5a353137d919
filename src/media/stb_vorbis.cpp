// stb_vorbis, Debian's copy of the public-domain Ogg Vorbis decoder,
// compiled here and nowhere else: the warnings its code raises are silenced
// for this file alone (see CMakeLists.txt), and its allocations go through
// our budget (ogg_memory.h). The headers it includes come first, so that the
// names below change its own calls only.
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef _WIN32
#include <malloc.h>
#else
#include <alloca.h>
#endif

#include "ogg_memory.h"

#define malloc(size) ::asrkit::preview::OggMalloc(size)
#define free(block) ::asrkit::preview::OggFree(block)
#define realloc(block, size) ::asrkit::preview::OggRealloc(block, size)
#include <stb_vorbis.h>
