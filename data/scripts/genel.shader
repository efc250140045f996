// Reserved shaders of the editor.
res_yok
{
	{
		map textures/reserved/res_yok.tga
		rgbGen identity
	}
	{
		map $lightmap
		blendFunc GL_DST_COLOR GL_ZERO
	}
}

reserved/illegal
{
	{
		map textures/reserved/illegal.jpg
	}
}
