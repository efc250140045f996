// Walls.
duvar/tas
{
	{
		map $lightmap
		rgbGen identity
	}
	{
		map textures/duvar/tas.tga
		blendFunc GL_DST_COLOR GL_ZERO
		rgbGen identity
	}
}

duvar/tugla
{
	{
		map textures/duvar/tugla.jpg	// the brick image
		rgbGen identity
	}
	{
		map $lightmap
		blendFunc GL_DST_COLOR GL_ZERO
	}
}

duvar/metal
{
	surfaceparm metalsteps
	{
		clampmap textures/metal/levha.jpg
	}
	{
		map $lightmap
		blendFunc GL_DST_COLOR GL_ZERO
	}
}
