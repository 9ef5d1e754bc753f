// An object that reaches up into the play core and the front end.
#include "levelObjects/kind.h"
#include "engine/core/log.h"
	#  include "playCore/controller.h"
#if __has_include("foundation/gameVars.h") && __has_include("frontEnd/menu.h")
#endif
#include <nlohmann/json.hpp>
