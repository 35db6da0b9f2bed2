#include "case_validator.h"
