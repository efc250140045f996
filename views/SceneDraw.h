#pragma once
#include <functional>

struct ViewShared;
struct PerspectiveCamera;
class OrthoView;
class WireSink;
class BrushFaceCache;

// The document in lines (orthographic views, perspective wireframe) into the sink, which is flushed
// at the end. With a camera, its marker too.
void drawSceneWire(const ViewShared& shared, const PerspectiveCamera* cameraMarker, WireSink& sink);
// The same with the document's part drawn by documentLines (a cache standing for it).
void drawSceneWire(const PerspectiveCamera* cameraMarker, WireSink& sink,
                   const std::function<void(WireSink&)>& documentLines);
// The document's part of the lines alone: every entity with its direction arrow, then the loose
// vertices. Only sink calls, no OpenGL state.
void drawDocumentLines(const ViewShared& shared, WireSink& sink);
// Flat shaded polygons (perspective flat mode). With a cache, the brushes come from its arrays,
// rebuilt when the document, the selection or the drawing settings moved on.
void drawSceneFlat(const ViewShared& shared, BrushFaceCache* cache = nullptr);
// Textured polygons (perspective textured mode); textures are bound through the shared texture manager.
void drawSceneTextured(const ViewShared& shared, BrushFaceCache* cache = nullptr);

// Class names of the entities and names of the meshes, six pixels below their screen positions.
// The view's pixel projection must be set.
void drawEntityNames(const OrthoView& view);
void drawMeshNames(const OrthoView& view);
