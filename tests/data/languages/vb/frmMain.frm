VERSION 5.00
Begin VB.Form frmMain 
   Caption         =   "Main window"
   ClientHeight    =   3000
   Icon            =   "frmMain.frx":0000
   BeginProperty Font 
      Name            =   "Arial"
   EndProperty
   Begin VB.Frame fraOptions 
      Caption         =   "Options"
      Begin VB.CommandButton cmdOK 
         Caption         =   "OK"
         ToolTipText     =   "Closes the window"
      End
   End
   Begin VB.Menu mnuFile 
      Caption         =   "&File"
   End
End
Attribute VB_Name = "frmMain"
