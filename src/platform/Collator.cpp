#include "platform/Collator.h"
