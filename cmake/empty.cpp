// Keeps stencil_game a real library while no game folder has sources.
