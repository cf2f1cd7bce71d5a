#pragma once
// The text, number, date and identifier helpers in one include.
#include "formatdef/DateHelpers.h"
#include "formatdef/IdHelpers.h"
#include "formatdef/TextHelpers.h"
