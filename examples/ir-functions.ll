; ModuleID = 'vector.c'
source_filename = "vector.c"
target datalayout = "e-m:e-p270:32:32-p271:32:32-p272:64:64-i64:64-f80:128-n8:16:32:64-S128"
target triple = "x86_64-unknown-linux-gnu"

%struct.vec = type { ptr, i64, i64 }

; Function Attrs: mustprogress nofree norecurse nosync nounwind willreturn memory(argmem: read) uwtable
define dso_local i64 @vec_size(ptr nocapture noundef readonly %v) local_unnamed_addr #0 {
entry:
  %size = getelementptr inbounds %struct.vec, ptr %v, i64 0, i32 1
  %0 = load i64, ptr %size, align 8, !tbaa !5
  ret i64 %0
}

; Function Attrs: mustprogress nofree norecurse nosync nounwind willreturn memory(argmem: readwrite) uwtable
define dso_local i32 @vec_push(ptr nocapture noundef %v, i32 noundef %x) local_unnamed_addr #1 {
entry:
  %size = getelementptr inbounds %struct.vec, ptr %v, i64 0, i32 1
  %0 = load i64, ptr %size, align 8, !tbaa !5
  %cap = getelementptr inbounds %struct.vec, ptr %v, i64 0, i32 2
  %1 = load i64, ptr %cap, align 8, !tbaa !10
  %cmp = icmp ult i64 %0, %1
  br i1 %cmp, label %store, label %full

store:
  %2 = load ptr, ptr %v, align 8, !tbaa !11
  %arrayidx = getelementptr inbounds i32, ptr %2, i64 %0
  store i32 %x, ptr %arrayidx, align 4, !tbaa !12
  %inc = add nuw i64 %0, 1
  store i64 %inc, ptr %size, align 8, !tbaa !5
  br label %full

full:
  %retval = phi i32 [ 0, %store ], [ -1, %entry ]
  ret i32 %retval
}

; Function Attrs: nofree norecurse nosync nounwind memory(argmem: read) uwtable
define dso_local i64 @vec_sum(ptr nocapture noundef readonly %v) local_unnamed_addr #2 {
entry:
  %size = getelementptr inbounds %struct.vec, ptr %v, i64 0, i32 1
  %0 = load i64, ptr %size, align 8, !tbaa !5
  %cmp.not = icmp eq i64 %0, 0
  br i1 %cmp.not, label %exit, label %loop.preheader

loop.preheader:
  %1 = load ptr, ptr %v, align 8, !tbaa !11
  br label %loop

loop:
  %i = phi i64 [ 0, %loop.preheader ], [ %i.next, %loop ]
  %sum = phi i64 [ 0, %loop.preheader ], [ %sum.next, %loop ]
  %arrayidx = getelementptr inbounds i32, ptr %1, i64 %i
  %2 = load i32, ptr %arrayidx, align 4, !tbaa !12
  %conv = sext i32 %2 to i64
  %sum.next = add nsw i64 %sum, %conv
  %i.next = add nuw i64 %i, 1
  %done = icmp eq i64 %i.next, %0
  br i1 %done, label %exit, label %loop

exit:
  %result = phi i64 [ 0, %entry ], [ %sum.next, %loop ]
  ret i64 %result
}

attributes #0 = { mustprogress nofree norecurse nosync nounwind willreturn memory(argmem: read) uwtable }
attributes #1 = { mustprogress nofree norecurse nosync nounwind willreturn memory(argmem: readwrite) uwtable }
attributes #2 = { nofree norecurse nosync nounwind memory(argmem: read) uwtable }

!module.flags = !{!0, !1, !2, !3}
!compiler.ident = !{!4}

!0 = !{i32 1, !"wchar_size", i32 4}
!1 = !{i32 8, !"PIC Level", i32 2}
!2 = !{i32 7, !"PIE Level", i32 2}
!3 = !{i32 7, !"uwtable", i32 2}
!4 = !{!"compiler version 17.0.6"}
!5 = !{!6, !9, i64 8}
!6 = !{!"vec", !7, i64 0, !9, i64 8, !9, i64 16}
!7 = !{!"any pointer", !8, i64 0}
!8 = !{!"omnipotent char", !13, i64 0}
!9 = !{!"long", !8, i64 0}
!10 = !{!6, !9, i64 16}
!11 = !{!6, !7, i64 0}
!12 = !{!14, !14, i64 0}
!13 = !{!"Simple C/C++ TBAA"}
!14 = !{!"int", !8, i64 0}
