// What the scheduler runs. A new task adds its start and its step in task_list.cpp.
#pragma once

void SCH_InitLink();
// Resets the session log and the event queue and starts every task, with the scheduler still paused.
void SCH_InitTasks();
