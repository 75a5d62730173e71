/*
 * Defines the app layer's logging category, with info messages and above shown by default.
 */
#include "app/applogging.h"

Q_LOGGING_CATEGORY(zaviApp, "zavi.app", QtInfoMsg)
