#pragma once

class Prompt;
class Selection;

// "Entity'e bagla": moves the selected brushes, meshes and patches into one brush entity. With
// selected objects of the world and of one other entity the prompt asks whether they join that
// entity (Yes) or a new one (No); with world objects only, the new entity's keys come from the
// prompt's entity dialog. Nothing selected, or objects of two or more entities, is refused with
// a message.
void linkToEntity(Selection& selection, Prompt& prompt);

// "Dunya'ya getir": moves the selected brushes, meshes and patches of every other entity into the
// world entity, then removes the entities left empty.
void moveSelectionToWorld(Selection& selection);

inline constexpr const char* kLinkNothingSelected = "Hic bi brush secili degil";
inline constexpr const char* kLinkSeveralEntities = "Birden fazla brush entity secili";
inline constexpr const char* kLinkQuestion =
    "-Secili brush'i secili entity'e baglamak icin Evet\n-Yeni bir entity olusturmak icin Hayir";
