// Light panels: faces whose surface text starts with "lite" emit light.
isik/lamba
{
	{
		animMap 2 textures/isik/lamba.tga textures/isik/lamba.tga
		rgbGen identity
	}
	{
		map $lightmap
		blendFunc GL_DST_COLOR GL_ZERO
	}
}
