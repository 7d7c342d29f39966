# What each game folder includes besides itself (see cmake/GameUses.cmake), in build
# order. BACK marks the edges that run against it: managers are reached
# through GameEngine's static accessors, so pieces below game/core call back into it, and
# the screens in game/ui hold the rewards' widgets while the rewards build on
# game/ui/framework.
stencil_game_uses(persistence ENGINE core io)
stencil_game_uses(platform ENGINE core io io_web render ui)
stencil_game_uses(sdk ENGINE core io io_nrbf io_web render GAME platform)
stencil_game_uses(analytics ENGINE core io ui GAME persistence platform sdk)
stencil_game_uses(audio ENGINE audio core GAME persistence platform)
stencil_game_uses(gameplay_tutorial ENGINE core fx tween)
stencil_game_uses(gameplay_background ENGINE core physics render tween)
stencil_game_uses(gameplay_paint ENGINE core render tween GAME persistence)
stencil_game_uses(gameplay_picture ENGINE audio core io render tween GAME gameplay_paint persistence)
stencil_game_uses(gameplay_snapshot ENGINE core render GAME gameplay_background platform BACK core)
stencil_game_uses(gameplay_player ENGINE audio core fx physics render tween
                  GAME audio gameplay_background gameplay_paint BACK core)
stencil_game_uses(gameplay_peel ENGINE audio core path render tween
                  GAME audio gameplay_background gameplay_snapshot gameplay_tutorial BACK core)
stencil_game_uses(rewards ENGINE audio core io render tween ui GAME analytics audio persistence sdk ui BACK core)
stencil_game_uses(ui ENGINE audio core tween ui GAME persistence platform BACK rewards)
stencil_game_uses(menus ENGINE core render ui GAME audio persistence ui BACK core)
stencil_game_uses(core ENGINE app core io render ui
                  GAME analytics audio gameplay_background gameplay_paint gameplay_peel gameplay_picture
                       gameplay_player gameplay_snapshot gameplay_tutorial menus persistence platform rewards sdk ui)
stencil_game_uses(scene ENGINE app audio core fx path physics render render_vector ui
                  GAME analytics audio core gameplay_background gameplay_paint gameplay_peel gameplay_picture
                       gameplay_player gameplay_snapshot gameplay_tutorial menus persistence platform rewards sdk ui)
