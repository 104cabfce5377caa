#include "core/properties/Status.h"
