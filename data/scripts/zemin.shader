// Floors and ceilings.
zemin/karo
{
	{
		map textures/zemin/karo.bmp
	}
	{
		map $lightmap
		blendFunc GL_DST_COLOR GL_ZERO
	}
}

zemin/tahta
{
	{
		map textures/zemin/tahta.jpg
	}
}

zemin/cim
{
	{
		map textures/zemin/cim.bmp
	}
}

tavan/beton
{
	{
		map textures/tavan/beton.tga
	}
	{
		map $lightmap
		blendFunc GL_DST_COLOR GL_ZERO
	}
}
