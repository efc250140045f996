#pragma once

class CommandTable;

// "Ithal Et" STM and 3DS, "Ihrac Et" CRB, STM and 3DS: mesh files in and out of the document.
void installMeshFileCommands(CommandTable& table);
