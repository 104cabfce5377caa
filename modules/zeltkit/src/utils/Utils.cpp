#include <utils/Utils>
