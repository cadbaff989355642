#pragma once
// What the automation driver reads of a running game (level, path, open panels) and the
// "cells" command that drags through blocks by cell id.

void RegisterBoardAutomation();
