#include "required_validator.h"
