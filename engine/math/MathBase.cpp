#include "math/MathBase.h"
