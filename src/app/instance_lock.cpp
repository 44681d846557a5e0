#include "app/instance_lock.h"
