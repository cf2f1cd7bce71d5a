// A library under the painting library's name, put in a hardware sub-folder of the tool's
// folder: it says when it is loaded, before the tool could look at it.
#include "../../gui/planted/PlantedMarker.h"

QUILLON_PLANTED_MARKER("paint")
