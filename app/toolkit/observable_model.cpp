#include "app/toolkit/observable_model.h"
