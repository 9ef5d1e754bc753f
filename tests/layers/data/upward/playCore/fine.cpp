// Every include here points down.
#include "playCore/fine.h"
#include "levelObjects/levelObject.h"
#include <engine/core/log.h>
