#pragma once

namespace engine::studio {

/// Registers the layout readers and components with the class factory: "NodeReader",
/// "WidgetReader", "SingleNodeReader", "SpriteReader", "ParticleReader", "GameMapReader",
/// "ButtonReader", "TextReader", "TextAtlasReader", "TextBMFontReader", "LayoutReader",
/// "BoneNodeReader", "SkeletonNodeReader" (each creation function returns the reader's single
/// instance), "ComExtensionData" and "ComAudio" (each a new component). The layout loader
/// calls it when created; repeating it is harmless (the first registration of a name stays).
/// "ProjectNode" and "SimpleAudio" records are read by the loader itself, not through a name.
void installStudioReaders();

}  // namespace engine::studio
