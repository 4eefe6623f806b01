#include "app/toolkit/core/observable_model.h"
