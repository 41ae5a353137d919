// stb_vorbis, Debian's copy of the public-domain Ogg Vorbis decoder,
// compiled here and nowhere else: the warnings its code raises are silenced
// for this file alone (see CMakeLists.txt).
#include <stb_vorbis.h>
