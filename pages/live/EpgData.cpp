#include "pages/live/EpgData.h"
