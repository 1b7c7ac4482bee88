#include "core/UIText.h"

UITextTable g_UIText;

namespace {

// The texts that every set shares.
void FillCommon(UITextTable& t) {
  t.SyncProgressFormat = u"%d%%已经完成，请耐心等待...";
  t.DeviceInitFailed = u"Can't initialize device";
  t.LyricsSourceNote = u"本歌词来源于互联网";
  t.PicViewTip = u"Sonvia";
  t.ErrorCaption = u"错误!";
  t.InvalidUrl = u"网络链接为无效地址！";
  t.Mp3FileTypeName = u"Sonviamp3文件 (.mp3)";
  t.Cancel = u"取消";
  t.Preparing = u"正在准备中...";
  t.ChooseAFolder = u"请选择一个文件夹";
  t.SpecifyScanFolder = u"请指定搜索文件夹";
  t.FontYouYuan = u"幼圆";
  t.AddFolderToLocalMusic = u"添加音乐文件夹到本地音乐";
  t.AddMusicToLocalMusic = u"添加音乐到本地音乐";
  t.NewPasswordSent = u"新密码已下发到您的注册邮箱，请查收";
  t.Self = u"自己";
  t.ChannelUnknown = u"未知模式";
  t.ChannelMono = u"单声道";
  t.ChannelDual = u"双声道";
  t.ChannelJointStereo = u"联合立体声";
  t.ChannelStereo = u"立体声";
  t.WelcomeClientText = u"欢迎使用MarvaneSkylenSonvia客户端";
  t.ArtistLabel = u"歌手";
  t.SongLabel = u"歌曲";
  t.LocalMusic = u"本地音乐";
  t.BloodTypeAB = u"AB";
  t.BloodTypeO = u"0";
  t.BloodTypeB = u"B";
  t.BloodTypeA = u"A";
  t.Female = u"女";
  t.Male = u"男";
  t.Unknown = u"未知";
  t.ColorAppleGreen = u"苹果绿";
  t.ColorTemptingOrange = u"诱惑橙";
  t.ColorLovelyPink = u"可爱粉";
  t.ColorElegantBlue = u"优雅蓝";
  t.SizeSmall = u"小";
  t.SizeMedium = u"中";
  t.SizeLarge = u"大";
  t.DefaultFontFace = u"微软雅黑";
  t.ChooseFolder = u"请选择文件夹";
  t.DesktopLyricsTab = u"桌面歌词";
  t.ManageSettingsTab = u"管理设置";
  t.ChooseScanFolderHint = u"请选择搜索文件夹\n文件夹及子文件夹中mp3文件将自动添加到列表中";
  t.PlaylistNameFormat = u"播放列表%d";
  t.ConfirmClearList = u"你将全部删除当前列表音乐？";
  t.NoticeCaption = u"提示";
  t.ChangesNotSavedFormat = u"所做的改动未能保存到音乐库（%s）：从现在起，新加入的歌曲、列表的改动、播放次数和设置"
                            u"可能都保存不了。%s%s";
  t.ChangesNotSavedDiskFullAdvice = u"请在退出播放器之前腾出磁盘空间，没有保存的播放次数和设置就会补存。";
  t.ChangesNotSavedRightsAdvice = u"请检查数据文件夹的读写权限；问题解决后，没有保存的播放次数和设置会在下次保存时补存。";
  t.ChangesNotSavedErrorAdvice = u"问题解决后，没有保存的播放次数和设置会在下次保存时补存。";
  t.UnsavedSongsRescanned = u"扫描的文件夹中没有保存的歌曲，下次启动时会重新加入音乐库。";
  t.UnsavedSongsAddedAgain = u"没有保存的歌曲需要重新添加。";
  t.LibraryUnreadable = u"音乐库文件已损坏。损坏的文件已另存为“%s”；从中能读出的歌曲已经放回音乐库，"
                        u"其余的歌曲重新加入音乐库后会回到原来的列表中。";
  t.TreeUnreadable = u"导航树文件已损坏。损坏的文件已另存为“%s”；导航树已恢复为初始的样子，"
                     u"从中能读出的播放列表及其歌曲已经放回。";
  t.PlayStatsUnreadable = u"播放统计文件已损坏。损坏的文件已另存为“%s”；从中能读出的播放次数已经放回，"
                          u"其余的将重新开始统计。";
  t.SongCacheUnreadable = u"播放记录文件已损坏。损坏的文件已另存为“%s”；从中能读出的播放记录已经放回，"
                          u"以后播放的歌曲将重新记录。";
  t.LyricsUnreadable = u"歌词文件已损坏。损坏的文件已另存为“%s”；从中能读出的歌词已经放回，其余的将在播放时重新获取。";
  t.TreeRepairNotSavedFormat = u"导航树文件已损坏。损坏的文件已另存为“%s”；从中能读出的播放列表这次已经显示，"
                               u"但未能保存（%s），下次启动时将从另存的文件再次恢复。%s";
  t.RepairNotSavedFormat = u"文件“%s”已损坏。损坏的文件已另存为“%s”；修复后的文件未能保存（%s），"
                           u"其中的%s这次没有载入，下次启动时将从另存的文件再次修复。%s";
  t.DataFileInUseFormat = u"文件“%s”正被其他程序使用，其中的%s这次没有载入，文件保持原样。"
                          u"请关闭该程序后重新启动播放器。";
  t.DataFileUnreadableFormat = u"文件“%s”暂时无法读取（%s），其中的%s这次没有载入，文件保持原样。%s";
  t.LibrarySongsNoun = u"音乐库歌曲";
  t.TreeListsNoun = u"导航树和列表";
  t.PlayStatsNoun = u"播放统计";
  t.SongCacheNoun = u"播放记录";
  t.LyricsNoun = u"歌词";
  t.DiskFullReason = u"磁盘已满";
  t.FileInUseReason = u"文件正被其他程序使用";
  t.NoRightsReason = u"没有读写权限";
  t.FileDamagedReason = u"文件已损坏";
  t.ReadWriteErrorReason = u"读写出错";
  t.FreeDiskSpaceAdvice = u"请腾出磁盘空间后重新启动播放器。";
  t.CheckRightsAdvice = u"请检查文件的权限后重新启动播放器。";
  t.NeedsDesktop = u"Sonvia需要图形桌面才能运行，但连接不到任何桌面显示（DISPLAY或WAYLAND_DISPLAY）。请在桌面中启动它。";
  t.ConfirmDeleteListFiles = u"你确定将当前列表音乐彻底删除？";
  t.PictureModeButton = u"看图模式";
  t.SongSearchCaption = u"歌曲搜索";
  t.SearchNotFound = u"搜索的歌曲不存在!";
  t.InvalidData = u"无效的数据";
  t.PlayFailed = u"播放不成功";
  t.Buffering = u"正在缓冲...";
  t.Connecting = u"正在连接...";
  t.LeaveMessage = u"留言";
  t.Login = u"登录";
  t.Register = u"注册";
  t.NetSong = u"网络歌曲";
  t.NameEmpty = u"名字不能为空。";
  t.NameDuplicate = u"名字不能重复。";
  t.ListExists = u"添加的列表已存在";
  t.PasswordEmpty = u"两次输入的密码不能为空。";
  t.PasswordMismatch = u"两次输入的密码不一致。";
  t.UserNameLength = u"抱歉，您的用户名需介于1~32个字符之间。";
  t.UserNameChars = u"抱歉，您只能使用字母数字或汉字。";
  t.InputCorrect = u"输入正确。";
  t.ShareDoneTitle = u"成功分享播放列表：";
  t.ShareFriendsHint = u"您的朋友可以在这试听";
  t.ShareDoneMessage = u"您选中的播放列表已被成功分享";
  t.Ok = u"确定";
  t.DurationColumn = u"时长";
  t.FromColumn = u"来自";
  t.SubjectColumn = u"主题";
  t.FeedbackThanks = u"留言成功，谢谢您提供的宝贵建议！";
  t.SubjectEmpty = u"主题不能为空";
  t.DefaultListDescription = u"这家伙很懒，什么都没写~";
  t.DesktopLyricsMenu = u"桌面歌词";
  t.PlayModeMenu = u"播放模式";
  t.SwitchViewMenu = u"视图切换";
  t.AboutProduct = u"关于Sonvia";
  t.ProductWebsite = u"Sonvia官网";
  t.Feedback = u"意见反馈";
  t.CheckForUpdate = u"在线升级";
  t.CompactMode = u"精简模式";
  t.PictureMode = u"看图模式";
  t.MainView = u"主界面";
  t.AddMusicMenu = u"添加音乐";
  t.Help = u"帮助";
  t.SettingsMenu = u"设置...";
  t.ViewMenu = u"视图";
  t.FileMenu = u"文件";
  t.AddToCloudList = u"添加到网盘列表";
  t.AddToPlaylist = u"添加到播放列表";
  t.DeleteFromDisk = u"从硬盘中删除";
  t.RemoveFromLibrary = u"从Sonvia中删除";
  t.RemoveFromList = u"从列表中删除";
  t.AddUrl = u"添加网络链接...";
  t.AddFiles = u"添加文件...";
  t.AddMusicToList = u"添加音乐到列表";
  t.DeleteList = u"删除列表";
  t.RenameList = u"重命名列表";
  t.PlaylistsMenu = u"播放列表";
  t.NewPlaylist = u"新建播放列表";
  t.AddAll = u"添加全部...";
  t.AddFolder = u"添加文件夹...";
  t.WebSearch = u"网络搜索";
  t.LocalSearch = u"本地搜索";
  t.OpenContainingFolder = u"打开音乐所在文件夹";
  t.PlayMusic = u"播放音乐";
  t.SearchButton = u"搜索";
  t.RepeatOne = u"单曲循环";
  t.Shuffle = u"随机播放";
  t.ListLoop = u"列表循环";
  t.PreviousTrack = u"上一首";
  t.NextTrack = u"下一首";
  t.MenuButton = u"菜单";
  t.MinimizeButton = u"最小化";
  t.AboutMenu = u"关于...";
  t.ReturnMenu = u"返回";
  t.Exit = u"退出";
  t.ColumnRating = u"评分";
  t.ColumnRingTone = u"振铃";
  t.ColumnRingBackTone = u"彩铃";
  t.ColumnDownload = u"下载";
  t.ColumnAlbum = u"歌手专辑";
  t.ColumnArtist = u"歌手";
  t.ColumnSong = u"歌曲";
  t.ColumnBlank = u"";
  t.ListCountFormat = u"%s/总数:%d/%d";
  t.ScanDoneFormat = u"完成，共找到%d首歌曲";
  t.FoundSongsFormat = u"已找到%d首歌曲";
  t.SearchingMp3 = u"搜索mp3中...";
  t.NoLyrics = u"没有相应的歌词";
  t.AddMusicDone = u"添加音乐完成";
  t.AddingMusicFormat = u"正在添加音乐：%s";
  t.ProductName = u"Sonvia";
  t.WelcomeText = u"欢迎使用Sonvia";
  t.LyricsAdjust = u"歌词调整";
  t.LyricsBack = u"歌词后退0.5秒";
  t.LyricsForward = u"歌词前进0.5秒";
  t.CopyLyrics = u"复制歌词";
}

}  // namespace

void FillUITextChs() {
  FillCommon(g_UIText);
  g_UIText.Slot12 = u"iphoneSonvia";
  g_UIText.Slot28 = u"安装成功";
  g_UIText.ColumnPreview = u"歌手试听";
  g_UIText.Slot378 = u"简体";
}

void FillUITextCht() {
  FillCommon(g_UIText);
  g_UIText.Slot12 = u"iphoneSonvia";
  g_UIText.Slot28 = u"安装成功！";
  g_UIText.ColumnPreview = u"试听";
  g_UIText.Slot378 = u"繁體";
}

void FillUITextDefault() {
  // The default set leaves slot 12 as it was.
  FillCommon(g_UIText);
  g_UIText.Slot28 = u"安装成功";
  g_UIText.ColumnPreview = u"试听";
  g_UIText.Slot378 = u"English";
}

void SelectUIText(int codePage) {
  switch (codePage) {
    case 936: FillUITextChs(); break;
    case 950: FillUITextCht(); break;
    default: FillUITextDefault(); break;
  }
}
