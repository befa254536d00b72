// What the scheduler runs. The program's composition root, app/task_list.cpp, the one file that knows every task,
// defines these; a new task adds its start and its step there.
#pragma once

void SCH_InitLink();
// Resets the session log and the event queue and starts every task, with the scheduler still paused.
void SCH_InitTasks();
